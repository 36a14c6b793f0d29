local s = string.rep('a', 50)
print(s:find(string.rep('a*', 20) .. 'b'))
error({})
