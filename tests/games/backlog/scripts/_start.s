; The backlog fixture: eleven pages over two scenes, some of them spoken and voiced. Reading ten
; of them leaves ten entries in the backlog while the eleventh is shown.
!S1=1
@BG room,0
一ページ目。
@SPR girl
@CV AK001
>あかり
「二ページ目。」
三ページ目。
@CV HI001
>ひかる
「四ページ目。」
@BG street,0
五ページ目。
六ページ目。
七ページ目。
八ページ目。
@CV HI002
>ひかる
「九ページ目。」
十ページ目。
@CV AK002
>あかり
「十一ページ目。」
おわり。
