; the story sets game option 0 (V20) and plays music, then opens the settings screen; the
; script goes on after the screen closes
!S1=1
!V20=2
@BG S333,0
@MUSIC 1
@CONFIG
設定のあと。
おわり。
