; The scene fixture: a solid colour, a background set with a part, a sprite set with an
; expression part, a cross-fade and a shake, paced by timed waits (no clicks needed).
@BG S00F
@SLEEP 500
@BG #ROOM
@SPR #GIRL
@SLEEP 500
@BG S0F0,1
@SLEEP 500
@SHAKE 0,10,80
@SLEEP 2000
