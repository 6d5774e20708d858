import {
  ClusterFormValue,
  buildClusterRequest,
  createClusterForm,
  dropsStoredSecrets,
} from './cluster-form';
import { aCluster } from '../../../testing/cluster-fixtures';
import { Cluster } from './cluster.models';

describe('dropsStoredSecrets', () => {
  const tls = aCluster({
    bootstrapServers: 'b1:9093',
    securityProtocol: 'SASL_SSL',
    saslMechanism: 'SCRAM_SHA_512',
    sslTruststoreLocation: '/trust.p12',
    sslKeystoreLocation: '/key.p12',
    hasSaslCredentials: true,
    hasSslTruststorePassword: true,
  });
  const oauth = aCluster({
    securityProtocol: 'SASL_PLAINTEXT',
    saslMechanism: 'OAUTHBEARER',
    oauthTokenEndpoint: 'https://idp/token',
    hasOauthCredentials: true,
  });

  it.each<[string, Cluster, Partial<ClusterFormValue>, boolean]>([
    [
      'keeps them when only name and description change',
      tls,
      { name: 'N', description: 'd' },
      false,
    ],
    [
      'keeps them for the same address with blanks around',
      tls,
      { bootstrapServers: ' b1:9093 ' },
      false,
    ],
    ['keeps them when a new password is typed', tls, { saslPassword: 'new' }, false],
    ['drops them when the bootstrap servers change', tls, { bootstrapServers: 'evil:9093' }, true],
    ['drops them when a server is added', tls, { bootstrapServers: 'b1:9093,b2:9093' }, true],
    [
      'keeps them for the same brokers in another order or case',
      aCluster({ ...tls, bootstrapServers: 'b1:9093,b2:9093' }),
      { bootstrapServers: 'B2:9093, b1:9093' },
      false,
    ],
    [
      'drops them when TLS is turned on without any store',
      aCluster({ securityProtocol: 'SASL_PLAINTEXT', hasSaslCredentials: true }),
      { securityProtocol: 'SASL_SSL' },
      true,
    ],
    ['drops them when the trust store moves', tls, { sslTruststoreLocation: '/tmp/t.p12' }, true],
    ['drops them when the key store is cleared', tls, { sslKeystoreLocation: '' }, true],
    [
      'drops them when TLS goes, clearing both stores',
      tls,
      { securityProtocol: 'SASL_PLAINTEXT' },
      true,
    ],
    [
      'drops them when the token endpoint changes',
      oauth,
      { oauthTokenEndpoint: 'https://relay' },
      true,
    ],
    [
      'keeps them for the same endpoint with blanks',
      oauth,
      { oauthTokenEndpoint: ' https://idp/token' },
      false,
    ],
  ])('%s', (_case, stored, typed, dropped) => {
    // The edit form starts from the registration; the request is what Save would send.
    const form = createClusterForm(stored);
    form.patchValue(typed);
    expect(dropsStoredSecrets(stored, buildClusterRequest(form.getRawValue()))).toBe(dropped);
  });
});

describe('buildClusterRequest, schema registry', () => {
  const value = (overrides: Partial<ClusterFormValue>) => ({
    ...createClusterForm().getRawValue(),
    name: 'N',
    bootstrapServers: 'b:9092',
    ...overrides,
  });

  it.each<[string, Partial<ClusterFormValue>, [string | null, string | null, string | null]]>([
    ['nothing when no URL is typed', {}, [null, null, null]],
    [
      'the URL and user trimmed, the password as typed',
      {
        schemaRegistryUrl: ' http://r:8081 ',
        schemaRegistryUsername: ' u ',
        schemaRegistryPassword: ' p ',
      },
      ['http://r:8081', 'u', ' p '],
    ],
    [
      'an empty password as null, keeping the stored one',
      { schemaRegistryUrl: 'http://r' },
      ['http://r', null, null],
    ],
  ])('sends %s', (_case, typed, [url, user, password]) => {
    const request = buildClusterRequest(value(typed));
    expect([
      request.schemaRegistryUrl,
      request.schemaRegistryUsername,
      request.schemaRegistryPassword,
    ]).toEqual([url, user, password]);
  });
});
