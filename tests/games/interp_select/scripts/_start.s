; The choices appear under the question unless V3 preselects one. Each pass counts itself in
; V4; from the second pass on the first choice is preselected, and the third pass shows a line
; that was never read before.
Which way?
@SELECT V3
{
<first
!V2=1
<second
!V2=2
}
!V4=V4+1
!V3=1
after the choice
@IF V4=3
{
something new
}
@JMP _start
