; One pass a choice, counted in V20. Even passes show it (and save automatically); odd passes
; preselect the first case (V21 = 1), which shows nothing and saves nothing.
!V20=V20+1
!V21=V20%2
ループの行。
@SELECT V21
{
<一
!V22=V22+1
<二
!V23=V23+1
}
@JMP LOOP
