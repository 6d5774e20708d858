// The sandbox schema registry, reached through its own API to set up what the suites read.
import assert from 'node:assert/strict';

export const REGISTRY = `http://127.0.0.1:${process.env.ORVEK_SANDBOX_REGISTRY_PORT ?? 28081}/apis/ccompat/v7`;
export const ORDER = JSON.stringify({
  type: 'record',
  name: 'Order',
  namespace: 'shop',
  fields: [
    { name: 'id', type: 'string' },
    {
      name: 'customer',
      type: { type: 'record', name: 'Customer', fields: [{ name: 'name', type: 'string' }] },
    },
    { name: 'total', type: { type: 'bytes', logicalType: 'decimal', precision: 20, scale: 3 } },
  ],
});

/** Registers a schema through the registry's own API; answers its id. */
export async function registerSchema(subject, schema) {
  const response = await fetch(`${REGISTRY}/subjects/${encodeURIComponent(subject)}/versions`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/vnd.schemaregistry.v1+json' },
    body: JSON.stringify({ schema }),
  });
  assert.equal(response.status, 200, await response.clone().text());
  return (await response.json()).id;
}
