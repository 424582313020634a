#pragma once

#include <string>

#include "platform/Image.h"

// The tileable surface textures that mesh materials name. They are written
// beside the meshes (Xfile/), since the game resolves material textures there.
void GenerateMaterialTextures(const std::string& root);
// The unlettered screen textures: Texture/Black.png and the shot's splash frames.
void GenerateTextures(const std::string& root);

// Each surface on its own, for the generator and for looking at one.
CImage MakeStoneBlocks();   // grey ashlar wall, 2 x 2 units a tile
CImage MakeFlagstones();    // irregular grey floor slabs, 4 x 4 units
CImage MakeSlate();         // dark slate for wall caps and ceilings, 2 x 2
CImage MakeWoodPlanks();    // vertical planks, 2 x 2
CImage MakeGrass();         // mossy grass and leaves, 2 x 2
CImage MakeWaterSurface();  // pale water with caustic lines, 2 x 2
CImage MakeSandBricks();    // warm sandstone running bond, 2 x 2
CImage MakeSandTiles();     // terracotta and sand floor tiles, 4 x 4
CImage MakeMossyStone();    // weathered green-grey ruin blocks, 2 x 2
CImage MakeMarbleBlocks();  // green-veined pale marble ashlar, 2 x 2
CImage MakeMarbleTiles();   // cream and serpentine chequer set diagonally, 4 x 4
CImage MakeVerdigris();     // green-patinated copper for caps and fittings, 2 x 2
CImage MakeSplashFrames();  // four 128 x 128 splash frames on a 256 x 256 sheet
// A sky band, 512 x 256, from the zenith (top row) to below the horizon (bottom);
// it wraps left to right. Kinds: 0 dusk with stars, 1 cool day, 2 warm afternoon,
// 3 misty green morning with a pale sun low in the east.
CImage MakeSky(int kind);
