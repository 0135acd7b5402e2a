; one page: narration with both name placeholders, run on ("\") into a line of dialogue
＄０と$1は、丘の上の古い灯台を目指して歩いていた。\
「ねえ、$1。あの光、まだ消えていないよね」
