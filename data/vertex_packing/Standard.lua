-- The standard layout: positions in floats, directions in bytes mapped from [-1, 1] to [0, 1], the rest in halves.
local set, seti = set_attribute, set_attribute_integer
local n, t, c = in_normal, in_tangent, in_vertex_color
set(1, 1, in_anchor[1] + in_offset[1]) set(1, 2, in_anchor[2] + in_offset[2]) set(1, 3, in_anchor[3] + in_offset[3])
set(2, 1, in_texcoord[1]) set(2, 2, in_texcoord[2])
set(2, 3, in_lightmap_texcoord[1]) set(2, 4, in_lightmap_texcoord[2])
set(3, 1, n[1] * 0.5 + 0.5) set(3, 2, n[2] * 0.5 + 0.5) set(3, 3, n[3] * 0.5 + 0.5)
set(3, 4, in_two_sided and 1.0 or 0.0)
set(4, 1, t[1] * 0.5 + 0.5) set(4, 2, t[2] * 0.5 + 0.5) set(4, 3, t[3] * 0.5 + 0.5)
set(4, 4, in_ambient_occlusion)
set(5, 1, c[1]) set(5, 2, c[2]) set(5, 3, c[3]) set(5, 4, in_vertex_alpha)
local p, d = in_wind_branch1_position, in_wind_branch1_direction
set(6, 1, p[1]) set(6, 2, p[2]) set(6, 3, p[3]) set(6, 4, in_wind_branch1_weight)
set(7, 1, d[1]) set(7, 2, d[2]) set(7, 3, d[3]) set(7, 4, in_wind_ripple)
p, d = in_wind_branch2_position, in_wind_branch2_direction
set(8, 1, p[1]) set(8, 2, p[2]) set(8, 3, p[3]) set(8, 4, in_wind_branch2_weight)
set(9, 1, d[1]) set(9, 2, d[2]) set(9, 3, d[3]) seti(9, 4, in_bone_id)
local o = in_lod_offset
set(10, 1, o[1]) set(10, 2, o[2]) set(10, 3, o[3]) seti(10, 4, in_original_geometry_type)
set_batch_type(in_geometry_type)
