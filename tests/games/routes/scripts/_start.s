!S1=1
@BG bg_sky,0
はじまり。
@SELECT
{
<森へ
@JMP forest
<海へ
@JMP sea
}
