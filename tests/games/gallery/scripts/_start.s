; the story shows one picture of item 1 (cg_b) and unlocks recollection 1, then opens the
; gallery, the recollections and the music room in turn (outside play, as from a title screen:
; S1 = 0, so a right click is the viewer's own)
@BG cg_b,0
絵を見た。
!E10=1
@VIEWER 1
ギャラリーのあと。
@VIEWER 2
回想のあと。
@VIEWER 3
おわり。
