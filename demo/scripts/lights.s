; 灯の物語: the town's lights at dusk, one for every chapter the story has reached (V10), at most
; three: a LOOP over a SWITCH.
!V12=0
!V13=V10
@IF V13>3 !V13=3
@LOOP V12<V13
{
!V12=V12+1
@SWITCH
{
<(V12=1)
町に、ひとつめの灯りがともる。
<(V12=2)
ふたつめの灯りが、川面にうつる。
<(V12=3)
みっつめの灯りは、岬のふもとの家にともった。
}
}
