; 灯の物語: the opening. The title with the morning theme, a morning walk (voiced), and on to the
; classroom. The story phase (S1 = 1) lets every choice save itself; TITLE captions the saves.
!S1=1
@TITLE 第一章　春の朝
@BG bg_title,1
@MUSIC 1
@SLEEP 1500
; the story proper (play phase 1): the save screen and the quick save write slots from here on
!S1=1
@BG bg_hill,1
@WIN_OPEN
@SE STEP
春の朝。丘の上の道を、ゆっくりと歩いていく。\
風がやわらかくて、どこからか花の香りがした。
@SPR #AKARI_SMILE
@CV AK001
>$0
「おはよう！　今日はいい天気だね。」
@SPR #AKARI_SMILE,#HIKARU_SURPRISE
@CV HI001
>$1
「……あかり？　こんなに早く、どうしたの。」
@SPR #AKARI_SURPRISE,#HIKARU_SMILE
@CV AK002
>$0
「えへへ、ひかるを待ってたの。\
一緒に学校まで歩こうと思って。」
!V10=V10+1
@SLEEP 300
@JMP class
