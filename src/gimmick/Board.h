#pragma once

#include <memory>

#include "object/Object.h"
#include "view/SpriteManager.h"

class CTexture;

// A picture standing in the stage, read from its -z side: a hint or a sign. An invisible mesh makes it
// solid; it takes no notice of touches or water, has no sound and drives nothing.
class CBoard : public CGimmickBase {
public:
	void Draw(CDevice* device) override;

	CSpriteManager* m_pSprites = nullptr;
	std::unique_ptr<CBillboard> m_pQuad;
	const CTexture* m_pBoardTex = nullptr;
	CMatrix m_matQuad;  // the board's place and turn, without its scale

protected:
	CObject* LoadBlock(const CServices& services, CLoadContext& load, CBlockReader& block) override;
};
