#RULE_ETC
a,1,2;;c
;x
b//d
