; The credits and a link to the game's web page. A script's "//" starts a comment, so the
; address is written without its scheme: the engine opens it as an https address.
@BG bg_title,1
灯の物語　―　Akari demo\
つくったひと：Akari の開発者たち
@SELECT
{
<公式ページを開く
@WEB www.example.org/akari
<もどる
}
@RETURN
