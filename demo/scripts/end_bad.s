; 灯の物語: the bad end. With no promise kept, ひかる waits out the storm alone; the lighthouse
; stays dark and the festival's lights go out (the event picture cg_rain). The game is not
; cleared: the title offers the story again.
@TITLE 終章　雨の夜
@CLRS
@MUSIC 4
@SELOOP RAIN
>$0
「……ごめん、$1。ちょっと、雨宿りしてくる。」
@SPR #AKARI_SAD
>$1
「え……。うん。」
気がつくと、$1の姿は人ごみの向こうに消えていた。
@BG cg_rain,1000
雨はどんどん強くなった。\
軒下でひとり、灯りの消えた通りをながめる。
岬のほうを見ても、光はひとつも見えなかった。
まつりの提灯が、雨にぬれて道に落ちている。
沖の船は、朝になって無事に戻ったと、あとで聞いた。
けれど、あの夜の灯籠は、とうとう流されなかった。
>$0
「……あのとき、どうすればよかったんだろう。」
答えは、雨の音にまぎれて聞こえなかった。
@SEOFF
@MUSIC -30
――灯りは、ともらなかった。
@SLEEP 1000
@JMP stitle
