; 灯の物語: the riverside path home (the caller sets F2; E2 unlocks its recollection, which
; replays this script from the extras); returns to the caller, or from a recollection to the
; extras.
!E2=1
@CLRS
@BG bg_hill,1
川沿いの道。水面に、夕日がゆれている。
@SPR #HIKARU_SMILE
>$1
「こうして並んで歩くの、ひさしぶりだね。」
@SPR #AKARI_SMILE,#HIKARU_SMILE
>$0
「うん。なんだか、子どものころみたい。」
; the riverside map: three places to pick; each remembers itself in V14
@CLICKMAP RIVER
{
<橋
!V14=1
>$1
「橋の上から見ると、川の灯りがよく見えるんだ。」
<舟
!V14=2
>$0
「小さな舟。だれが乗ってきたのかな。」
<灯り
!V14=3
>$0
「あの灯り……灯台の光に、少し似てるね。」
}
@RETURN
