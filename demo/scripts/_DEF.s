; 灯の物語: global definitions (line 0 is skipped; "#NAME<TAB>replacement" lines follow)
#SMILE	#AKARI_SMILE
