; 灯の物語: the search chapter, called in the middle of the festival. あかり has lost her key;
; the player searches the town map (V800 = 1 picks map 1 of "mapctrl"). V801 tells how it ended:
; 1 found (the map zooms into the key), 2 the player gave up with the return button. V802
; counts the tries: after the second give-up ひかる finds it.
@SPR #AKARI_SURPRISE,#SHIZUKU_SURPRISE
>$1
「あれ？　……ない。家の鍵が、ない！」
>$0
「落としたのかも。町の地図で、歩いた道をさがしてみよう。」
!V800=1
!V802=0
:SEARCH
@MAP
@IF V801=1 @GO FOUND
!V802=V802+1
@IF V802>=2 @GO HELPED
@BG #NIGHT_MOON,1
@SPR #AKARI_SAD,#SHIZUKU_SMILE
>$0
「あきらめるのは早いよ。音をたよりに、もう一度。」
@GO SEARCH
:HELPED
@BG #NIGHT_MOON,1
@SPR #AKARI_SAD,#SHIZUKU_SURPRISE
>$0
「……あ、公園のベンチの下。光ってるの、あれじゃない？」
@GO DONE
:FOUND
@BG #NIGHT_MOON,1
@SPR #AKARI_SMILE,#SHIZUKU_SMILE
@SE DING
>$1
「あった！　公園のベンチの下に落ちてた！」
:DONE
>$1
「よかった……。$0、ありがとう。」
; the search leaves nothing behind: however it went, the story goes on the same
!V801=0
!V802=0
@RETURN
