; 灯の物語: あかり's scene on the riverbank among the lanterns (the event picture cg_akari), the
; heart of her ending. A recollection scene: E3 unlocks it in the extras, which replay this
; script, so it returns at its top level.
!E3=1
@MUSIC 5
@BG cg_akari,1000
灯籠流しがはじまった。\
川面いっぱいに、やわらかな灯りが流れていく。
$0の店の灯籠を、ふたりでそっと水に浮かべた。
@CV AK006
>$0
「ねえ、$1。はじめての灯籠まつりのこと、覚えてる？」
>$1
「$0の灯籠が沈んで、僕のをあげたんだっけ。」
>$0
「うん。あのとき、思ったの。\
この人の灯りは、あったかいなって。」
@CV AK007
>$0
「わたし、ずっと$1のことが好きだった。\
……小さいころから、ずっと。」
@SE CHIME
灯籠がひとつ、ゆっくりと岸をはなれていった。
>$1
「……僕もだよ。$0がいたから、この町の夜は暗くなかった。」
@CV AK008
>$0
「えへへ。……来年も、その次の年も。\
一緒に、灯籠を流そうね。」
遠くで、灯台の光が、ゆっくりとまわっていた。
@RETURN
