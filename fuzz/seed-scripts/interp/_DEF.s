; global definitions for the interpreter seeds
#HERO	>$0
#WAITS	@SLEEP 10
