; the story sets game option 0 (V20) and plays music, then opens the settings screen; the
; script goes on after the screen closes with a long line and a 64-frame fade
!S1=1
!V20=2
@BG S333,0
@MUSIC 1
@CONFIG
設定のあとに続く、とても長い一行の文章です。ここまで。
@BG S800,3
おわり。
