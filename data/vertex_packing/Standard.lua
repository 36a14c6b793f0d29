-- The standard layout: positions in floats, directions in bytes mapped from [-1, 1] to [0, 1], the rest in halves.
local function unit(x) return x * 0.5 + 0.5 end
set_attribute(1, 1, in_anchor[1] + in_offset[1])
set_attribute(1, 2, in_anchor[2] + in_offset[2])
set_attribute(1, 3, in_anchor[3] + in_offset[3])
set_attribute(2, 1, in_texcoord[1])
set_attribute(2, 2, in_texcoord[2])
set_attribute(2, 3, in_lightmap_texcoord[1])
set_attribute(2, 4, in_lightmap_texcoord[2])
for i = 1, 3 do
  set_attribute(3, i, unit(in_normal[i]))
  set_attribute(4, i, unit(in_tangent[i]))
  set_attribute(5, i, in_vertex_color[i])
end
set_attribute(3, 4, in_two_sided and 1.0 or 0.0)
set_attribute(4, 4, in_ambient_occlusion)
set_attribute(5, 4, in_vertex_alpha)
for i = 1, 3 do
  set_attribute(6, i, in_wind_branch1_position[i])
  set_attribute(7, i, in_wind_branch1_direction[i])
  set_attribute(8, i, in_wind_branch2_position[i])
  set_attribute(9, i, in_wind_branch2_direction[i])
  set_attribute(10, i, in_lod_offset[i])
end
set_attribute(6, 4, in_wind_branch1_weight)
set_attribute(7, 4, in_wind_ripple)
set_attribute(8, 4, in_wind_branch2_weight)
set_attribute_integer(9, 4, in_bone_id)
set_attribute_integer(10, 4, in_original_geometry_type)
set_batch_type(in_geometry_type)
