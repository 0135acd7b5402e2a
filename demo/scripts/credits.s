; 灯の物語: the staff roll, paged over the town's places with the ending theme, after each good
; ending and from the extras once the game is cleared. Its last page offers the game's web page.
; A script's "//" starts a comment, so the address is written without its scheme: the engine
; opens it as an https address. Called, it returns to its caller.
@CLRS
@MUSIC 5
@BG bg_lighthouse,1000
　　　　　　灯の物語　―　Akari demo
@BG bg_sea,1000
　　　　　　物語　　　　Akari の開発者たち\
　　　　　　絵　　　　　デモの生成プログラム
@BG bg_lens,1000
　　　　　　音楽・声　　　デモの生成プログラム
@BG #NIGHT_MOON,1000
　　　　　　エンジン　　Akari
@BG bg_title,1000
　　　　　　遊んでくれて、ありがとう。
@SELECT
{
<公式ページを開く
@WEB www.example.org/akari
<もどる
}
@RETURN
