default_name_0 = "$0$1"
default_name_1 = "＄０"
#D	@CV
#D AK1
>$0
$0＄１\

@CV ../x
a
@CV
@CV B1
