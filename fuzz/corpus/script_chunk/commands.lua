-- A story script as packs write them: commands, variables and branches.
printf("start")
local count = 0
for i = 1, 10 do
  count = count + i
end
if count > 20 then
  talk(1, 2)
else
  say("#name", "hello", 3)
end
x = {a = 1, b = "two", [3] = {4.5}}
