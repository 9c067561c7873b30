// Turns the TopoJSON country outlines into the map's compact binary form (little-endian):
//   "WMAP", u32 version (1), u32 country count; per country: u16 ISO 3166 numeric code (0 for
//   none), u32 ring count; per ring: u32 point count, then the points as f32 longitude, f32
//   latitude. Rings that cross the antimeridian are unwrapped: each longitude is moved by 360°
//   where that keeps it within 180° of the previous point, so a ring never jumps across the map,
//   and each further ring of a country is moved by 360° where that brings it next to the first.
// Usage: node convert.js <countries.json> <output.bin>
'use strict';
const fs = require('fs');

const [input, output] = process.argv.slice(2);
if (!input || !output) {
  console.error('usage: node convert.js <countries.json> <output.bin>');
  process.exit(2);
}
const topology = JSON.parse(fs.readFileSync(input, 'utf8'));
const [sx, sy] = topology.transform.scale;
const [tx, ty] = topology.transform.translate;

const arcs = topology.arcs.map((arc) => {
  let x = 0;
  let y = 0;
  return arc.map(([dx, dy]) => {
    x += dx;
    y += dy;
    return [x * sx + tx, y * sy + ty];
  });
});

function ring(indexes) {
  const points = [];
  for (const index of indexes) {
    const arc = index >= 0 ? arcs[index] : arcs[~index].slice().reverse();
    points.push(...(points.length ? arc.slice(1) : arc));
  }
  const unwrapped = points.map((point) => point.slice());
  for (let i = 1; i < unwrapped.length; ++i) {
    const previous = unwrapped[i - 1][0];
    let lon = unwrapped[i][0];
    while (lon - previous > 180) lon -= 360;
    while (previous - lon > 180) lon += 360;
    unwrapped[i][0] = lon;
  }
  // A ring around a pole (Antarctica) winds once round the world: its edges at ±180° are real
  // edges of the map, so it keeps its longitudes.
  const winds = Math.abs(unwrapped[unwrapped.length - 1][0] - unwrapped[0][0]) > 180;
  return winds ? points : unwrapped;
}

const countries = topology.objects.countries.geometries.map((geometry) => {
  const polygons = geometry.type === 'Polygon' ? [geometry.arcs] : geometry.type === 'MultiPolygon' ? geometry.arcs : [];
  const code = Number.parseInt(geometry.id, 10);
  const rings = polygons.flat().map(ring);
  const firstLongitudes = rings.length ? rings[0].map((point) => point[0]) : [];
  const aroundAPole = Math.max(...firstLongitudes) - Math.min(...firstLongitudes) >= 359;
  for (const points of aroundAPole ? [] : rings.slice(1)) {
    const shift = Math.round((rings[0][0][0] - points[0][0]) / 360) * 360;
    for (const point of points) point[0] += shift;
  }
  return { code: Number.isInteger(code) && code > 0 && code < 65536 ? code : 0, rings };
});

const chunks = [];
const header = Buffer.alloc(12);
header.write('WMAP', 0, 'ascii');
header.writeUInt32LE(1, 4);
header.writeUInt32LE(countries.length, 8);
chunks.push(header);
for (const country of countries) {
  const head = Buffer.alloc(6);
  head.writeUInt16LE(country.code, 0);
  head.writeUInt32LE(country.rings.length, 2);
  chunks.push(head);
  for (const points of country.rings) {
    const body = Buffer.alloc(4 + points.length * 8);
    body.writeUInt32LE(points.length, 0);
    points.forEach(([lon, lat], i) => {
      body.writeFloatLE(lon, 4 + i * 8);
      body.writeFloatLE(lat, 8 + i * 8);
    });
    chunks.push(body);
  }
}
fs.writeFileSync(output, Buffer.concat(chunks));
