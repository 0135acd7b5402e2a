; every block form: IF/ELSE blocks (nested), one-line IF, LOOP with BREAK, choice blocks
; (SELECT with and without preselection and conditions, SWITCH, CLICKMAP), labels and jumps
!V1=1
!V2=V1+2*3-(4/2)%3
!V3=V1&V2|V0^1
!F1=V1>0 & V2<9
!S10=1
@IF V1=1
{
	!V2=1
	@IF V1=0
	{
		!V2=7
	}
	@ELSE
	{
		@LOOP V3<4
		{
			!V3=V3+1
			@IF V3=3 !V3=4
		}
	}
}
@ELSE
{
	!V4=1
}
@IF V1<>2 !V5=1
@IF (V1=1) @IF V2=2 @GO SKIP
@IF V1=1 @JMP FUZZ:AGAIN
:SKIP
@LOOP V6<3
{
	!V6=V6+1
	@LOOP V7<2
	{
		!V7=V7+1
	}
	!V7=0
}
:AGAIN
最初の行\
続く行￥
終わりの行。
>$0
名前のある行。
>あかり
話す行。
=
HERO
WAITS
@SELECT V3
{
<一つ目
	!V8=1
<(V1=1)二つ目
	@SELECT
	{
	<内側
	<(F1=0)出ない
		@BREAK
	}
●三つ目
	@GO SKIP2
}
:SKIP2
@SWITCH
{
<(V1=0)zero
	!V9=0
<(V1=1)one
	!V9=1
<
	!V9=2
}
@CLICKMAP town
{
<a
	!V2=1
<(V9=1)b
<c
	!V2=3
}
{
}
@RETURN
