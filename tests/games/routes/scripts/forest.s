森に着いた。
@SELECT
{
<小屋に入る
小屋で休んだ。
@GAMECLR
@JMP stitle
<川を渡る
@JMP river
}
