// Stand-in for SpriteKit, as far as the physics party needs it: the node tree (sprite,
// label and shape nodes under a scene), actions and their timing, fade transitions, a
// physics world of circle and edge-chain bodies, and SKView, which runs the frame loop
// and draws. Physics is Box2D 2.4 (150 points per metre, 1/60 s steps); drawing goes
// through platform/metal, label text through platform/coregraphics. The node tree,
// actions, transitions and the renderer are our own, as no Linux library offers
// SpriteKit's model. Not covered: other node kinds (crop, effect, emitter, tile map,
// video), joints, fields, contact delegates, constraints, touch events, texture atlases,
// shaders and warps, scale modes other than resize-fill.
#pragma once

#include "spritekit/Action.h"
#include "spritekit/LabelNode.h"
#include "spritekit/Node.h"
#include "spritekit/PhysicsBody.h"
#include "spritekit/PhysicsWorld.h"
#include "spritekit/Scene.h"
#include "spritekit/ShapeNode.h"
#include "spritekit/SpriteNode.h"
#include "spritekit/Texture.h"
#include "spritekit/Transition.h"
#include "spritekit/View.h"
