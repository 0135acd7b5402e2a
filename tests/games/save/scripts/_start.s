; The save fixture: a scene with music, a loop effect and a speaker; the chapter's caption only
; after the first page; a choice, saved automatically as it shows; then the loop of LOOP.
!S1=1
@MUSIC 1
@BG room,0
@SPR girl
@SELOOP RAIN
!V10=1234
!D5=-70000
!E3=1
>湊
「始めよう。」
@TITLE 第一章
@SELECT
{
<右へ
!V1=1
<左へ
!V1=2
}
選んだ。
@TITLE 第二章
@JMP LOOP
