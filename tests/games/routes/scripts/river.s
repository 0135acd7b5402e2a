川を渡った。
; the script runs off its end with no caller to return to: a script error that halts the story
