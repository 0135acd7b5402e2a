; save/load fixture: three pages in normal play, V1 counting them, then the load screen opened
; by the script itself, a fourth page, the load screen opened as a title's "continue" entry
; does it (S20 set first), and a last page after it
!S1=1
@TITLE 章
@BG bg,0
一頁目。
!V1=1
二頁目。
!V1=2
三頁目。
@LOAD
四頁目。
!S20=1
@LOAD
五頁目。
