-- The billboard level of the standard layout: position, texture coordinates and the face's normal.
set_attribute(1, 1, in_anchor[1] + in_offset[1])
set_attribute(1, 2, in_anchor[2] + in_offset[2])
set_attribute(1, 3, in_anchor[3] + in_offset[3])
set_attribute(2, 1, in_texcoord[1])
set_attribute(2, 2, in_texcoord[2])
for i = 1, 3 do
  set_attribute(3, i, in_normal[i] * 0.5 + 0.5)
end
set_batch_type(in_geometry_type)
