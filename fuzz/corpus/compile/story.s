>$0
hello\
world
@SELECT V3
{
<(V1=1)One
	<Two
}
@IF V1=1 @JMP x:y
@LOOP V2<3
{
!V2=V2+1
}
:lab
@SPR a,,b,3
