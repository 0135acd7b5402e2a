; 灯の物語: the riverside path home (F2 remembers it); runs off its end back to the caller.
!F2=1
@CLRS
@BG bg_hill,1
川沿いの道。水面に、夕日がゆれている。
@SPR #HIKARU_SMILE
>$1
「こうして並んで歩くの、ひさしぶりだね。」
@SPR #AKARI_SMILE,#HIKARU_SMILE
>$0
「うん。なんだか、子どものころみたい。」
