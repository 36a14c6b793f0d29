set_property_parent('*', '*', 0/0, {{0, 0, 1e30, -1e30}, {1, 1}})
randomize('*', 1e30, true)
lerp_generator_to_generator('*', 'Tree', 'Tree', 0/0)
set_season(0/0)
