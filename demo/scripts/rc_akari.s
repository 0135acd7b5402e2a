; 灯の物語: あかり's scene on the riverbank among the lanterns (the event picture cg_akari), the
; heart of her ending. A recollection scene: E3 unlocks it in the extras, which replay this
; script, so it returns at its top level.
!E3=1
@MUSIC 5
@BG cg_akari,1000
灯籠流しがはじまった。\
川面いっぱいに、やわらかな灯りが流れていく。
$1の店の灯籠を、ふたりでそっと水に浮かべた。
@CV AK006
>$1
「ねえ、$0。はじめての灯籠まつりのこと、覚えてる？」
>$0
「$1の灯籠が沈んで、僕のをあげたんだっけ。」
>$1
「うん。あのとき、思ったの。\
この人の灯りは、あったかいなって。」
@CV AK007
>$1
「わたし、ずっと$0のことが好きだった。\
……小さいころから、ずっと。」
@SE CHIME
灯籠がひとつ、ゆっくりと岸をはなれていった。
>$0
「……僕もだよ。$1がいたから、この町の夜は暗くなかった。」
@CV AK008
>$1
「えへへ。……来年も、その次の年も。\
一緒に、灯籠を流そうね。」
遠くで、灯台の光が、ゆっくりとまわっていた。
@RETURN
