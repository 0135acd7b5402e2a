#RULE_BG
; background sets: the base picture, then parts at their offset
#NIGHT_MOON
bg_night
bg_moon,160,50
