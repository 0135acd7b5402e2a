; pages, names, waits and skipped text: the text and page-end paths
一枚目の一行目\
一枚目の二行目\
一枚目の三行目
二枚目。
>$1
三枚目の話。
>$2
>$3
>名無し
=
=
@SLEEP 100
@UNTIL
四枚目。
@SELECT
{
<はい
<いいえ
}
