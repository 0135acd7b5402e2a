; The title, where the back-to-title question (window menu, top bar) brings the player: a new
; game names the heroine first; the credits end with the game's web page; the extras (extras.s);
; or quit. Outside play (system variable 1 is 0) there is no right-click menu and no quick save.
!S1=0
@BG bg_title,1
@MUSIC 1
@SELECT
{
<はじめから
@GAMEINIT
@SETNAME
@JMP _start
<クレジット
@CALL credits
<おまけ
@JMP extras
<おわる
@EXITGAME
}
@JMP stitle
