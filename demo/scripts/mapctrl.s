#RULE_ETC
; The search maps, one a line (the first line above is the list's header, so maps count from 1):
; picture, target x, y, and the radii of the three rings around it (far, near, close).
; 1: the town at night; あかり's key lies by the bench in the park.
MAP_TOWN,883,436,300,150,45
