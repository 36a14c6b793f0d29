/*
 * Holds the fixed table of the application's messages and hands out single entries by message
 * number. Each entry pairs two numbers with a short title and a longer explanation, and nothing in
 * an entry stores its own message number: the position in the table is the number. The table has
 * internal linkage, so other code reaches it through the lookup function at the end, which turns
 * the enum value into an index, checks its range and returns a pointer into the table, or null. A
 * compile-time check ties the table's length to the declared message count, which the lookup uses
 * as its upper bound.
 */
#include "model/document/CMessageCatalogue.h"

namespace
{

// Indexed by message number.
const SMessageData c_asCatalogue[] = {
    // 0
    {0, 500, "Error in the message system",
     "This message should never be seen and indicates a serious error.  Please save your work and restart "
     "the application."},
    // 1
    {1, 1500, "Unable to fit curve to tiling region",
     "Make sure the bottom dot (B) is lower than the top dot (T), both dots are centered in the mesh, and "
     "that there is a clear path inside of the mesh from one dot to the other."},
    // 2
    {1, 1500, "Unable to fit curve to fixed region",
     "Make sure the bottom dot (B) is centered and there is enough usable part of the mesh below to "
     "accomodate the length of the fixed region."},
    // 3
    {3, 3500, "Hold 'T' and click on the mesh for fast placement",
     "Look for the 'Center' button on the Property Bar to help position the dot once you get it close."},
    // 4
    {2, 2500, "Weld failed, mesh kept",
     "The mesh could not be welded to its parent in this position; however, the mesh remains part of the "
     "model due to the 'Keep' setting. Make sure the 'Start' and 'Distance' values push both rings onto the "
     "mesh geometry."},
    // 5
    {2, 2500, "Weld failed, mesh kept",
     "The mesh could not be welded to its parent in this position; however, the mesh remains part of the "
     "model due to the 'Keep' setting. Make sure the mesh is narrow enough near the parent and that both "
     "weld discs cut through the mesh."},
    // 6
    {1, 1500, "Weld failed, mesh removed",
     "The mesh could not be welded to its parent in this position and has been removed. Make sure the "
     "'Start' and 'Distance' values push both rings onto the mesh geometry."},
    // 7
    {1, 1500, "Weld failed, mesh removed",
     "The mesh could not be welded to its parent in this position and has been removed. Make sure the mesh "
     "is narrow enough near the parent and that both weld discs cut through the mesh."},
    // 8
    {1, 1500, "The parent generator can not be converted",
     "Currently, only Mesh generators can be converted or stitched."},
    // 9
    {1, 1500, "Unable to fit curve to top blend region",
     "Make sure there is enough usable part of the mesh to accomodate the blend region. Also, make sure the "
     "blend region area is roughly cylindrical and not missing polygons."},
    // 10
    {1, 1500, "Unable to fit curve to bottom blend region",
     "Make sure there is enough usable part of the mesh to accomodate the blend region.  Also, make sure the "
     "blend region area is roughly cylindrical and not missing polygons."},
    // 11
    {1, 1600, "Unable to fit curve that results in the requested aspect ratio",
     "Can't find a curve from (B) through (T) that matches the requested aspect ratio.  Change the ratio, "
     "remove that restriction, or move the dots to correct the issue."},
    // 12
    {1, 1400, "Parent generator must have exactly one node",
     "Mesh Converter generators must be the child of a Mesh generator that creates a single Mesh node."},
    // 13
    {3, 3500, "Failed to attach to parent", "Conflicted with sibling."},
    // 14
    {3, 3500, "Failed to attach to parent", "Cannot attach to parent at this position."},
    // 15
    {3, 3500, "Failed to attach to parent", "Could not find a valid spot on parent."},
    // 16
    {1, 1500, "Branches cannot be drawn directly off a mesh",
     "Branches cannot be drawn directly off of a mesh. Please add an anchor generator between the mesh and "
     "the branch generator."},
    // 17
    {2, 2500, "Parent too short to support branch (branch removed)",
     "The parent object is too short to support a branch generator, causing this branch to be removed. "
     "Increase the length of the parent or adjust the boundary values."},
    // 18
    {2, 2500, "Extension has a length of 0.0",
     "The branch generator has a null length value of 0.0. Please extend the length of your branch "
     "generator."},
    // 19
    {2, 2500, "Length/radius larger than kill ratio (branch removed)",
     "The length or radius value of this branch is larger than the kill ratio value. Lower the branch length "
     "or radius values, or raise the kill ratio value."},
    // 20
    {2, 2500, "Ground pruning ignored on extension",
     "This branch extension has not been pruned despite falling within the ground pruning value."},
    // 21
    {3, 3500, "Late noise disabled",
     "This branch has a \"Spine:Late noise\" value greater than zero and is colliding with a Geometry Force. "
     " This type of noise is applied after mesh collision and can cause the branch to move off or through "
     "the mesh unintentionally.  Consider using \"Early noise\" instead. "},
    // 22
    {2, 2500, "Sink may have caused a collision",
     "This branch has a \"Generation:Sink\" value not equal to zero and is colliding with a Geometry Force.  "
     "This value is applied after mesh collision and can cause the branch to move off or through the mesh "
     "unintentionally.  If this is a problem, consider not using \"Sink\" or using a Zone to position this "
     "branch instead. "},
    // 23
    {2, 2500, "Empty spine detected",
     "This branch has no spine values or data, however it still exists in the mesh. This will result in no "
     "geometry being generated. "},
    // 24
    {2, 2500, "Wind level offset causing mid-level skip",
     "The wind level offset value is causing a middle wind level to be skipped. This may result in the "
     "occurence of rendering artifacts."},
    // 25
    {2, 2500, "Left radial segment not equal to 1.0",
     "The left side of the radial segment profile for this branch extension is not equal to 1.0. Please "
     "adjust the segment value."},
    // 26
    {2, 2500, "Split disabled (only 1 u tile detected)",
     "A split cannot occur on this branch generator because there is only 1 u tile. Please increase your u "
     "tile value."},
    // 27
    {2, 2500, "Split disabled (not compatible with subd models)",
     "The style property for this branch has been set to a subdivide option. This will disable splitting."},
    // 28
    {2, 2500, "Weld failed (branch too low on parent)",
     "This weld has failed because the branch was generated too low on the parent. Increase your first "
     "boundary value."},
    // 29
    {2, 2500, "Weld failed (branch too high on parent)",
     "This weld has failed because the branch was generated too high on the parent. Increase your last "
     "boundary value."},
    // 30
    {2, 2500, "Weld failed (parent too deformed)",
     "This weld has failed because the parent is too deformed. Make sure that your early and late noise "
     "values are not too high."},
    // 31
    {1, 1000, "[Internal error] No shape control on branch",
     "This message should never be seen and indicates a serious error.  Please save your work and restart "
     "the application."},
    // 32
    {2, 2500, "No valid spine on parent", "The parent for this branch has no valid spine."},
    // 33
    {2, 2500, "Growth not supported for shells", "Geometry cannot be grown off of a shell generator."},
    // 34
    {2, 2500, "Mesh weld failed",
     "This error results from trying to weld a mesh which has been too deformed."},
    // 35
    {1, 1000, "[Internal erorr] Missed cut during UV patch creation",
     "This message should never be seen and indicates a serious error.  Please save your work and restart "
     "the application."},
    // 36
    {1, 1000, "[Internal error] Invalid UV Area used by node",
     "This message should never be seen and indicates a serious error.  Please save your work and restart "
     "the application."},
    // 37
    {3, 3500, "Branch removed by geometry force (too bent)",
     "This branch had to bend farther than <b>\"Max bend angle\"</b> would allow when colliding with a "
     "<b>Geometry Force</b>.  Here are some ways to fix it:<ul><li>Increase the <b>\"Max bend "
     "angle\"</b></li><li>Increase <b>\"Look ahead\"</b> to prevent it from going into cracks</li><li>Change "
     "the <b>\"Failed\"</b> property to <b>\"Stop\"</b> to see where the problem is</li></ul>"},
    // 38
    {3, 3500, "Branch removed by geometry force (no solution)",
     "This branch could not find a valid path along a <b>Geometry Force</b>.  Here are some ways to fix "
     "it:<ul><li>Increase the <b>\"Max bend angle\"</b></li><li>Increase <b>\"Look ahead\"</b> to prevent it "
     "from going into cracks</li><li>Change the <b>\"Failed\"</b> property to <b>\"Stop\"</b> to see where "
     "the problem is</li></ul>"},
    // 39
    {2, 2500, "Mesh crawling error likely",
     "This branch could not find a valid path along a <b>Geometry Force</b>.  Your <b>\"Failed\"</b> setting "
     "is <b>\"Keep it\" so it remains, but it likely cuts through the geometry somewhere."},
    // 40
    {3, 3300, "Branch nipped by geometry force",
     "This branch uses at least one Geometry Force to obstruct it, and its initial position/orientation was "
     "incompatible with the force.  This branch has been removed."},
    // 41
    {2, 2600, "Mesh crawling error possible",
     "This branch uses at least one Geometry Force to obstruct it, and the segment count is significantly "
     "lower than the accurate spine.  This may result in apparent errors regarding the colliding geometry "
     "due to sampling the accurate spine too infrequently.  If you see errors, try increasing the number of "
     "length segments to fix the problem."},
    // 42
    {3, 3500, "Branch stopped by geometry force (no solution)",
     "This branch could not find a valid path on a <b>Geometry Force</b>.  Your <b>\"Failed\"</b> setting is "
     "<b>\"Stop it\"</b> so it stopped at the point of the trouble."},
    // 43
    {3, 3500, "Branch stopped by geometry force (too bent)",
     "This branch had to bend farther than <b>\"Max bend angle\"</b> would allow when colliding with a "
     "<b>Geometry Force</b>.  Your <b>\"Failed\"</b> setting is <b>\"Stop it\"</b> so it stopped at the "
     "point of the trouble."},
    // 44
    {3, 3500, "Branch pruned by geometry force (no solution)",
     "This branch could not find a valid path on a <b>Geometry Force</b>.  Your <b>\"Failed\"</b> setting is "
     "<b>\"Prune it\"</b> so it has been chopped off at the point of the trouble."},
    // 45
    {3, 3500, "Branch pruned by geometry force (too bent)",
     "This branch had to bend farther than <b>\"Max bend angle\"</b> would allow when colliding with a "
     "<b>Geometry Force</b>.  Your <b>\"Failed\"</b> setting is <b>\"Prune it\"</b> so it has been chopped "
     "off at the point of the trouble."},
    // 46
    {0, 900, "[Internal error] Tile material mismatch",
     "Patch count and material count do not match. This message should never be seen and indicates a serious "
     "error.  Please save your work and restart the application."},
    // 47
    {3, 3100, "Strong forces influencing the branch",
     "Force values greater than 1.0 are in use where more than one force is influencing the branch.  This "
     "can make it difficult to balance the force's effects.  Consider lowering the force values and follow "
     "strength to at or below 1.0.  Use the profile curves to make forces act sooner or stronger as needed."},
    // 48
    {3, 3000, "U offset and U twist disabled",
     "Material based feature vertices are incompatible with \"U offset\" and \"U:Twist\".  Please consider "
     "replacing them with \"Skin:Roll\" and \"Spine:Twist\"."},
    // 49
    {0, 500, "Bake stitches cannot be added to this type of generator",
     "Bake stitches must be the child of a \"Mesh\" generator."},
    // 50
    {0, 400, "Invalid triangulation",
     "No valid triangulation of this feature vertex configuration could be found.  Please edit the branch, "
     "randomize the generator, or disable feature vertices to correct this error."},
    // 51
    {2, 2500, "Weld failed", "Not enough segments in the spine to support welding (branch removed)."},
    // 52
    {2, 2600, "Weld and Sink enabled together",
     "Sink may be pushing a welded branch into its parent creating the appearance of bad welds."},
    // 53
    {2, 2500, "Materials marked 'First' shifted due to welding",
     "There are materials marked as 'First' that may have shifted due to welding."},
    // 54
    {2, 2500, "Materials marked 'First' shifted due to welding",
     "There are materials marked as 'First' that may have shifted due to welding. Consider disabling welding "
     "and using 'Flares' instead."},
    // 55
    {2, 2500, "Material with back is two-sided",
     "If a material has a back material and one or both are set as two-sided, this could cause z-buffer "
     "problems when being rendered."},
    // 56
    {2, 2500, "Failed to attach fin",
     "This fin has failed to attach. This is likely due to either the \"Fins:Size\" value being too high or "
     "the mesh used by the material being malformed."},
    // 57
    {1, 1500, "Fronds must be the child of a 'Branch' generator",
     "Frond generators must be the child of a 'Branch' generator. Try assigning a parent to this generator."},
    // 58
    {2, 2500, "Parent is invalid (may have been pruned)",
     "This generator does not have a valid parent assigned. It is possible that the parent object was "
     "pruned. Try adjusting the prune and knockout values."},
    // 59
    {2, 2500, "Parent has insufficient length segments for front placement",
     "The parent object of this frond generator is not long enough to attach fronds. Try adjusting the "
     "length values of the parent object."},
    // 60
    {3, 3500, "Frond mesh has zero width",
     "The width value for this frond generator is set to 0. Try increasing the width value for this frond "
     "generator."},
    // 61
    {3, 3500, "No part of the frond mesh has positive y coordinate",
     "The y coordinate values for this frond generator are negative. Try increasing the y coordinates to a "
     "positive value."},
    // 62
    {1, 1000, "[Internal error] Anchor index out of bounds",
     "This message should never be seen and indicates a serious error.  Please save your work and restart "
     "the application."},
    // 63
    {2, 2500, "No wind levels available for ribs",
     "This frond is attempting to use branch wind on the ribs but all of the available wind levels have been "
     "used.  Consider disabling wind on one of its ancestor generators to fix this issue."},
    // 64
    {2, 2500, "No geometry created (parent too deformed)",
     "No geometry was created. This is because all the weld points could not be matched. It is likely that "
     "the parent object is too deformed."},
    // 65
    {2, 2500, "No geometry created (too high on parent)",
     "No geometry was created. This is likely due either to the object being too high on the parent, or the "
     "parent being too deformed."},
    // 66
    {2, 2500, "No geometry created (too low on parent)",
     "No geometry was created. This is likely due either to the object being too low on the parent, or the "
     "parent being too deformed."},
    // 67
    {2, 2500, "No mesh assigned to the assigned material",
     "Materials and meshes are tightly combined for most Dravolith objects. Look for the 'Cutouts/Meshes' "
     "tab on the Material Bar for options to assign meshes to a material."},
    // 68
    {2, 2500, "No material passed the season test",
     "Materials are chosen from the set of all assigned materials and material sets based on the current "
     "season setting and the season curves associated with each material.  In this case, none of the "
     "materials were valid for the chosen season."},
    // 69
    {0, 500, "Anchor index out of bounds",
     "This message should never be seen and indicates a serious error. Please save your work and restart the "
     "application."},
    // 70
    {1, 1500, "Stitch is invalid here",
     "Please use the transform gizmo in 'Node editing' mode to position the stitch inside of the parent "
     "mesh. Look for tools like 'Center' and 'Align with parent' on the Property Bar to help place the "
     "stitch."},
    // 71
    {2, 2500, "Problematic stitch loop detected",
     "This type of stitch 'snaps' the child branch to each of the vertices in the plane that cuts through "
     "the parent mesh. The vertices in this loop fold back on themselves in at least one place (you might "
     "see gaps betweent the child branch and the parent mesh).  Consider moving the stitch a little or using "
     "the Vertex Editor to move the vertices into better positions."},
    // 72
    {1, 1600, "Stitch loop detection failed (Parent)",
     "The stitch appears to be in a valid location but a continuous loop of vertices on the cut line through "
     "the parent was not detected.  This can be caused by holes or folds in the mesh being stitched.  "
     "Consider moving the stitch (in node editing mode) until a loop is found or correcting the original "
     "mesh (either in a third party app or with the freehand vertex editor)."},
    // 73
    {1, 1600, "Stitch loop detection failed (Child)",
     "The stitch appears to be in a valid location but a continuous loop of vertices on the cut line through "
     "the child was not detected.  This can be caused by holes or folds in the mesh being stitched.  "
     "Consider moving the stitch (in node editing mode) or moving the child until a loop is found."},
    // 74
    {1, 1600, "Stitch loop detection failed",
     "The stitch appears to be in a valid location but a continuous loop of vertices on the cut line through "
     "the parent was not detected.  This can be caused by holes or folds in the mesh being stitched.  "
     "Consider moving the stitch (in node editing mode) until a loop is found or correcting the original "
     "mesh (either in a third party app or with the freehand vertex editor)."},
    // 75
    {2, 2500, "Blend region error",
     "A ray cast failed during the computing of the blend region (see the red indicator on the stitch "
     "geometry).  This may result in errors in the stitch."},
    // 76
    {1, 1500, "Insufficient vertices for stitching",
     "There were too few vertices available to create a valid stitch.  Consider moving the stitch (in node "
     "editing mode) to fix the problem."},
    // 77
    {1, 1500, "Band geometry creation failed",
     "You may need to move the stitch itself (swith to node editing mode) further down on the parent to "
     "ensure enough geometry remains above the stitch to properly blend onto the child."},
    // 78
    {1, 1500, "Band geometry creation failed",
     "Move the child of the stitch (switch to node editing mode) until it is centered over the stitch.  You "
     "may also need to move it further down into the parent geometry to ensure that it can properly "
     "influence the shape of the band."},
    // 79
    {1, 1500, "Parent geometry cannot be stitched",
     "The parent of this generator does allow its geometry to be stitched.  Please use a Mesh generator as "
     "the parent."},
    // 80
    {2, 2500, "Child U mapping out of range",
     "The child branch of this stitch contains U coordinates outside of the range [0,1] and will likely "
     "result in errors in the baked out maps."},
    // 81
    {1, 1600, "LOD generation failed",
     "An error occured generating a LOD. This is most likely due to the stitch not being in a valid location "
     "for the parent LOD mesh.  Consider moving the stitch or correcting any errors on the parent LOD mesh."},
    // 82
    {2, 2400, "Feature vertices disabled due to split",
     "Feature vertices are currently unsupported on branches that split."},
    // 83
    {3, 3500, "Stitch needs to be baked in",
     "This Stitch needs to be baked into the parent Mesh's material to complete it.  When you have finished "
     "tuning the stitch (and all other \"Bake\" stitches attached to the parent Mesh), do the "
     "following:<ul><li>Switch to node editing mode and select the parent Mesh node</li><li>Use the property "
     "<b>\"Bake Stitch Tools:Create and assign new material...\"</b> to bake all of the stitches onto the "
     "original photogrammetry map</li><li>Assign the new material as the <b>\"Render material\"</b> to "
     "complete the process</li></ul>"},
    // 84
    {3, 3510, "Stitch might have problems",
     "This Stitch didn't completely work.  It may be fine as is and, if so, please ignore this note.  If "
     "it's not, enable \"Show->Hints\" and look for the red lines showing places where the stitch failed to "
     "match up to either the Mesh or Branch."},
    // 85
    {2, 2500, "At least one leaf found no materials for the season",
     "Materials are selected for the current season based on their seasons curve and the season settings on "
     "this generator. No materials passed these tests."},
    // 86
    {2, 2600, "Batched Leaf generators do not work with the LOD system",
     "Please consider converting this generator to a Leaf Mesh generator so that it will function properly "
     "in the LOD system."},
    // 87
    {1, 1500, "Invalid parent for Batched Twigs",
     "Batched Twigs can only be placed on regular generators or other Batched Twig generators."},
    // 88
    {1, 1500, "Subdivision error", "An edge was specified that connected a nonexistent vertex."},
    // 89
    {1, 1500, "Subdivision error", "An edge was specified that connected a vertex to itself."},
    // 90
    {1, 1500, "Subdivision error", "A non-manifold edge incident to more than two faces was found."},
    // 91
    {1, 1500, "Subdivision error",
     "An edge connecting two vertices was specified more than once. It's likely that an incident face was "
     "flipped."},
    // 92
    {1, 1500, "Subdivision errors encountered, reverting to cage",
     "At least one error has occured and is preventing the surface from being subdivided."},
    // 93
    {1, 1500, "Internal subdivision surface error",
     "The subdivision surface algorithm has encountered a fatal error.  This is an internal error and "
     "indicates a serious problem.  Please save your work and close the application."},
    // 94
    {1, 1500, "Cap lip height curve invalid",
     "The first point of the 'Lip:Height' profile curve must be 0.0."},
    // 95
    {1, 1500, "Cap lip height curve invalid",
     "The last point of the 'Lip:Height' profile curve must be 1.0."},
    // 96
    {2, 2500, "No anchor found",
     "Could not make any children when requested because no anchors were found on an object that uses "
     "anchors for generation. Check mesh anchors (including LOD meshes), first/last, and anchor "
     "restrictions."},
    // 97
    {3, 3500, "Leaf removed because it was 'blown away'",
     "Season settings resulted in leaves that have been blown away."},
    // 98
    {2, 2500, "Failed weld", "Failed to weld to parent."},
    // 99
    {2, 2500, "Wind mode not supported",
     "Legacy SubDiv nodes do not support v8 wind.  Please upgrade to Branch generators."},
    // 100
    {2, 2300, "Geometry Force has no behaviors, has no effect",
     "This node uses a Geometry Force that does not have any behaviors defined.  This force will have no "
     "effect.  Select the force and add entries to the \"Behaviors\" group to fix this issue."},
    // 101
    {1, 1100, "Geometry Force not ready",
     "This node is using a Geometry Force that references part of the model that hasn't been computed yet.  "
     "To fix this, make sure this generator is computed after everything it depends on by increasing its "
     "\"Generation:Shared:Compute pass\" property until the problem goes away."},
    // 102
    {1, 1000, "Geometry Force is using a descendant",
     "This node is using a Geometry Force that uses the geometry created by one of its descendants.   This "
     "is not legal.  Please check the geometry forces assigned to this node and make sure none of them use "
     "geometry from a descendant generator."},
    // 103
    {2, 2500, "Vertex edits lost",
     "Changes in node vertex count forced the vertex editor to reset its values.  Undo the last action to "
     "get them back."},
    // 104
    {1, 1000, "No longer supported",
     "This node type has been deprecated and may not work correctly.  Please upgrade this generator in the "
     "Generation Editor to restore full functionality."},
    // 105
    {1, 1000, "Parent must be a Mesh",
     "This node type is invalid unless it is the child of a Mesh node.  Change its parent in the Generation "
     "Editor to the appropriate Mesh generator to make it work."},
    // 106
    {1, 1500, "Empty mesh assigned",
     "A material/cutout combination uses a mesh with no geometry.  Please check the assigned cutouts for "
     "empty meshes."},
    // 107
    {2, 2500, "Generator pass too late for Projector",
     "A projector is configured to cast rays at a generator that has yet to be computed.  Please adjust the "
     "pass of the Base generator until it computes later than all of the generators that might affect it."},
    // 108
    {1, 1000, "Invalid Base generator parent",
     "Base generators must be direct children of the Tree generator. Drop this generator on the Tree "
     "generator to place it in a valid location."},
    // 109
    {1, 1000, "Projector ray count capped",
     "A projector asked for more rays than one cast can hold (16,777,216). It casts that many; lower its "
     "ray count to cast fewer."},
    // 110
    {1, 1500, "Too many batched twig vertices",
     "The twigs of this generator would need more vertices than one batch holds (16,777,216), so none are "
     "built. Lower \"Segments:Length\" or \"Segments:Radial\", or place fewer twigs."},
    // 111
    {2, 2500, "Cage refined to a lower level",
     "Refined to its \"Subdivision:Level\", this cage would make more quads than one cage can hand out "
     "(16,777,216), so it is refined to the highest level that fits. Lower the level or give the cage "
     "fewer quads."},
    // 112
    {2, 2500, "Spine accuracy capped",
     "\"Segments:Accuracy\" asks for more spine points than one node holds (100,000). The node uses that "
     "many; lower \"Segments:Accuracy\" to use fewer."},
    // 113
    {2, 2500, "Length segments capped",
     "The length segments ask for more rings than one node holds (100,000, and no more vertices than "
     "67,108,864). The node uses as many as fit; lower the length segments or \"Segments:Radial\"."},
    // 114
    {2, 2500, "Hand-drawn stroke too short",
     "The drawn stroke has fewer than four points, too few for one curve segment, so the spine runs "
     "straight from its first to its last point. Draw the branch again to give it a curve."},
    // 115
    {3, 3500, "Incomplete stroke segment left out",
     "The drawn stroke ends in an incomplete curve segment, which the spine leaves out."},
    // 116
    {2, 2500, "Hand-drawn stroke without length",
     "The drawn stroke has no points, or all of its points lie in one place, so the node has no spine. "
     "Draw the branch again."},
    // 117
    {2, 2500, "Zone mask image missing",
     "An image mask that limits where the children of this zone grow has no image: its file is missing, "
     "unreadable or empty. No child is placed where that mask applies. Check the image file of the mask in "
     "the mask library, or remove the mask from the child generator."},
    // 118
    {2, 2500, "Target parent has no surface",
     "The parent of this target has no geometry for the target to aim at, so the target finds no point and "
     "the generators below it place nothing. Attach the target to a node with a surface."},
    // 119
    {2, 2500, "Target found no point",
     "Neither the laser nor the closest-point search of this target reached the surface of its parent, so "
     "the generators below it place nothing. Turn or move the target until its laser (along its Z axis) "
     "points at the parent, or choose another style."},
    // 120
    {3, 3500, "Target indicator mesh missing",
     "The indicator mesh of this target (\"laser.obj\" or \"closest.obj\" in the application's data "
     "folder) could not be read, so the target is not shown in the views. Its point and the generators "
     "below it are not affected."},
    // 121
    {2, 2500, "Stitch tessellation capped",
     "The stitch's \"Blend Region:Geometry:Tesselate\" value would grow its skin past the 65,536 vertices "
     "a stitch skin can hold, so it tessellates only as far as they allow. Lower the value to tessellate "
     "less."},
};

// The array is declared without a bound, so its length is whatever the initialiser holds: entries
// 0 to 121 make 122, and the build stops unless c_nMessageCount is 122 too. The lookup below
// relies on this equality, since it tests against the constant and not against the array; with a
// larger constant it would read past the end, with a smaller one the last entries could not be
// reached. The check sees the count alone. Two entries in swapped places would still compile, and
// so would an entry inserted in the middle with the count raised, although every later message
// would then show its neighbour's text. A new message therefore goes at the end, with the count
// raised in the same change.
static_assert(sizeof(c_asCatalogue) / sizeof(c_asCatalogue[0]) == c_nMessageCount,
              "one catalogue entry per message number");

} // namespace

// Finds the entry by direct indexing, with no search, so the cost is the same for every message.
// The pointer leads into the static table itself: the caller does not own it, must not delete it,
// and may keep it until the program ends, as nothing here replaces or moves an entry. Two calls
// with the same number give the same address. Nothing is written, so calls need no order among
// themselves. A number outside the table gives null, which the caller has to test for before
// reading a title or an explanation.
const SMessageData* GetMessageCatalogueEntry(EMessage eId)
{
    // The range test and the index both work on this plain signed integer. An enum variable can
    // carry a number that none of its names stands for, for instance after a cast from an integer,
    // so the type alone does not promise a valid index. Keeping the number signed lets a negative
    // one show up as negative in the test that follows.
    const int nId = static_cast<int>(eId);
    // Valid numbers run from 0 to c_nMessageCount - 1, so with the 122 entries above 121 is the
    // last to pass, while 122 and -1 are both turned away. The upper test has to be >= and not >,
    // because the count itself is already one place past the last entry. Both tests must come
    // before the table is indexed, since reading outside an array is undefined behaviour in C++
    // and not an error that could be caught afterwards.
    if (nId < 0 || nId >= c_nMessageCount)
    {
        // Null means that the number has no entry at all. It is distinct from message 0, which is
        // a real entry with a title and text of its own, so a caller that tests the number against
        // zero instead of testing the pointer would confuse the two.
        return nullptr;
    }
    // The number is used as the index unchanged, so the order of the initialiser decides which
    // text a message shows. For example 13, 14 and 15 share the title about failing to attach to
    // the parent, and only their explanations differ: 13 gives the conflict with a sibling, 14 the
    // position, 15 the lack of a valid spot. A title therefore does not identify a message; the
    // number does. Some explanations, such as 37 and 83, carry HTML tags for bold text and lists,
    // so code that displays the text has to expect them.
    return &c_asCatalogue[nId];
}
