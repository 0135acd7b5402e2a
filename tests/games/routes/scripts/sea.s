海に着いた。
@SELECT
{
<泳ぐ
泳いだ。
@JMP stitle
<帰る
!V1=1
}
浜辺でひと休み。
@JMP stitle
