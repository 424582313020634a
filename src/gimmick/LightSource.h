#pragma once

#include "platform/Device.h"

// One hardware light of the device and what its owner wants of it.
struct CLightSource {
	CLightSource();

	int m_nIndex = 0;
	CLight m_Light;
	int m_bEnabled = 0;
	int m_bPositional = 0;  // 1: moved by its position (point light); 0: by its direction
	CDevice* m_pDevice = nullptr;
};

// The first light index that the record's device does not have enabled; stored in the record's m_nIndex.
int FindFreeLightIndex(CLightSource* light);
