// The Metal stand-in in one include.
#pragma once

#include "metal/Buffer.h"
#include "metal/CommandBuffer.h"
#include "metal/CommandQueue.h"
#include "metal/Device.h"
#include "metal/Drawable.h"
#include "metal/Library.h"
#include "metal/RenderCommandEncoder.h"
#include "metal/RenderPass.h"
#include "metal/RenderPipeline.h"
#include "metal/Texture.h"
#include "metal/Types.h"
