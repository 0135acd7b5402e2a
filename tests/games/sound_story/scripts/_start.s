; music, a looping effect and a voice; then an effect, the loop stopped and a fade-out; then the
; music again and a voice clip that is missing
@MUSIC 1
@SELOOP RAIN
@CV A01
@SLEEP 500
@SE DING
@SEOFF
@MUSIC -1000
@SLEEP 500
@MUSIC 1
@CV NOPE
最後の行。
