rule('Height', 2, 0, 10)
set_property_value('*', 'Count', rule_int('N', 3))
print('a', 1, 2.5, true, nil, {})
