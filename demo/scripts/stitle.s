; 灯の物語: the title. The first start of the game shows it ("_start" comes straight here), and the
; back-to-title question of the window menu and the top bar lands here too. Outside play (S1 = 0)
; there is no right-click menu and no quick save.
!S1=0
; back from a game: the message window and the story's ambience leave with it
@WIN_CLOSE
@SEOFF
@BG bg_title,1
@MUSIC 1
@SELECT
{
<はじめから
@GAMEINIT
@SETNAME
@JMP opening
<つづきから
; the load screen, opened on the page of the newest save (the engine clears S20 again)
!S20=1
@LOAD
<ロード
@LOAD
<設定
@CONFIG
<おまけ
@JMP extras
<おわる
@EXITGAME
}
@JMP stitle
