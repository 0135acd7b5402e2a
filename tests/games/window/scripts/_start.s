; normal play, a named speaker, a choice with one hidden case, a click map whose second choice
; has a remark line instead of an area, and a map name the list does not hold
!S1=1
@BG bg,0
>湊
「どこへ行こうか。」
@SELECT
{
<丘へ
!V1=1
<(V9=1)隠れた道
!V1=2
<川へ
!V1=3
<町へ
!V1=4
}
地図を見る。
@CLICKMAP TOWN
{
<灯台
!V2=1
<港
!V2=2
}
@CLICKMAP NOWHERE
{
<どこか
!V3=1
}
おわり。
