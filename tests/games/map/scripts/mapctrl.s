#RULE_ETC
; definition 1: the town, the target at (400, 300), rings of 300, 150 and 50 pixels
map_town,400,300,300,150,50
; definition 2: a number field that is not one
map_town,400,abc,300,150,50
