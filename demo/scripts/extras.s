; 灯の物語: the extras menu, reached from the title "stitle". The CG gallery, the recollections and
; the music room are viewers 1..3 of "_VIEW"; each returns here. The staff roll is offered once the
; game has been cleared (E999), and "もどる" goes back to the title.
; Outside play (S1 = 0) a right click in a viewer leaves it.
!S1=0
@BG bg_title,1
@MUSIC 1
@SELECT
{
<ＣＧギャラリー
@VIEWER 1
<回想
@VIEWER 2
<音楽鑑賞
@VIEWER 3
<(E999=1)スタッフロール
@CALL credits
<もどる
@JMP stitle
}
@JMP extras
