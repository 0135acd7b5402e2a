; Each check leaves its result in a variable; the player's state line reads them.
; IF false with a comment before its block: the comment is skipped and the block runs.
@IF V0=1
; this comment is what the false condition skips
{
!V10=1
}
; IF / ELSE both ways.
@IF V0=0
{
!V11=1
}
@ELSE
{
!V11=2
}
@IF V0=1
{
!V12=1
}
@ELSE
{
!V12=2
}
; LOOP V1<3 runs its block three times.
@LOOP V1<3
{
!V1=V1+1
!V13=V13+1
}
; SWITCH picks the second case, then none.
!V2=2
@SWITCH
{
<(V2=1)
!V14=1
<(V2=2)
!V14=2
}
!V2=5
@SWITCH
{
<(V2=1)
!V15=1
<(V2=2)
!V15=2
}
; SELECT preselected by V3 runs the second written case without showing the choices.
!V3=2
@SELECT V3
{
<first
!V16=1
<second
!V16=2
}
; Calls from inside a block: one returns from a block of its own, one runs off its end.
@IF V0=0
{
@CALL SUB
@CALL SUB2
!V17=V17+1
}
!V18=1
; One record per frame while S10 is set.
!S10=1
!V19=V19+1
!V19=V19+1
!V19=V19+1
!S10=0
; Three lines and the page end are one page; the fourth line starts a new one.
one\
two\
three
four
