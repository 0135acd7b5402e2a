; 灯の物語: the title after an ending (and the window menu's "back to title"): a new first day,
; or the end of play.
@CLRS
@MUSIC 1
@BG bg_title,1
@SELECT
{
<はじめから
@GAMEINIT
@JMP _start
<おわる
@EXITGAME
}
@JMP stitle
