; 灯の物語: the lantern festival at night, with the night theme and the river. Solid colours, the
; moon set, lanterns (objects), mist (an overlay), and every family of transition: fades, rule
; wipes, blinds, the comb, the iris.
@TITLE 第三章　灯籠流し
@CLRS 0
@BG S000,2
@SLEEP 400
; the pause between chapters: game option 0 of the settings screen (V90: none, short, normal, long)
@IF V90=1 @SLEEP 600
@IF V90=2 @SLEEP 1200
@IF V90=3 @SLEEP 2400
@BG #NIGHT_MOON,1000
@MUSIC 2
@SELOOP RIVER
その夜、町はずれの川原で、灯籠まつりがひらかれた。
@OBJECT ON
@OBJ_LOAD 0,obj_lantern
@OBJ_LOAD 1,obj_lantern
@OBJ_LOAD 2,obj_lantern
@OBJ_SET 0,90,250
@OBJ_SET 1,600,60
@OBJ_SET 2,980,100
@SPR #AKARI_SMILE,3
@CV AK004
>$0
「見て！　提灯がともってる！」
@SPR #AKARI_SMILE,#HIKARU_SMILE,16
@CV HI003
>$1
「ほんとだ。……毎年、この景色を見にきてるんだ。」
@OVR ov_mist,2
川から、白い霧がゆっくりとのぼってくる。
@MASK rule_spiral
@SPR #AKARI_SURPRISE,#HIKARU_SMILE,5
>$0
「わっ、霧が……ひかる、どこ？」
@SPR #AKARI_SMILE,#HIKARU_SMILE,6
>$1
「ここだよ。手、つないでいこう。」
@OVR OFF,11
霧が晴れると、川面いっぱいに灯籠が流れていた。
@SE FIREWORK
@SHAKE 0,12,80
ドン、と遠くで花火の音がひびく。
@BGKEEP SF42,12
@SLEEP 200
@BGKEEP #NIGHT_MOON,13
>$0
「花火だ！　空が、赤くそまった。」
@MAKE_MASK 2
@SPR #AKARI_SMILE,#HIKARU_SURPRISE,8
>$1
「……あかり、今日は来てくれてありがとう。」
@SPR #AKARI_SAD,#HIKARU_SMILE,14
>$0
「ううん。わたしも、ずっと一緒に見たかったの。」
@SPR #AKARI_SMILE,#HIKARU_SMILE,15
灯りがひとつ、またひとつと、川下へ消えていく。
@OBJ_SET 1,OFF
@SPR #AKARI_SMILE,10
@SHAKE 2,6,40
@OBJECT CLR
@CLRS 17
@CV AK005
>$0
「また来年も、来ようね。」
; the search chapter: the lost key on the town map
@CALL search
@SEOFF
@MUSIC -30
@BG S000,18
@SLEEP 600
@OBJECT OFF
; after the third night the festival's story ends; before it, the next day begins
@IF V10>=3 @GO LAST
@JMP _start
:LAST
三日目の灯籠まつりが終わり、夏がゆっくりと過ぎていった。
@SLEEP 1000
@JMP stitle
