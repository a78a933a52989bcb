local global = 1
x = = 2
